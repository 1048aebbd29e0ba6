#pragma once

#include <exception>
#include <string>

// The module's own error: a standard exception carrying one message.
class kalvo_exception : public std::exception {
public:
    explicit kalvo_exception(const std::string& message);
    ~kalvo_exception() override;
    const char* what() const noexcept override;

private:
    std::string m_message;
};
