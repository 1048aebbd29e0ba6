/*
 * Keeps its own copy of the message, which the pointer from what() points into.
 */
#include "module/image/kalvo_exception.h"

kalvo_exception::kalvo_exception(const std::string& message) : m_message(message) {}

kalvo_exception::~kalvo_exception() = default;

const char* kalvo_exception::what() const noexcept { return m_message.c_str(); }
