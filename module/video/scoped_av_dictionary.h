#pragma once

#include <string>

struct AVDictionary;

// Owns one FFmpeg dictionary (null until the first entry), freed on destruction.
class scoped_av_dictionary {
public:
    scoped_av_dictionary() = default;
    ~scoped_av_dictionary();
    scoped_av_dictionary(const scoped_av_dictionary&) = delete;
    scoped_av_dictionary& operator=(const scoped_av_dictionary&) = delete;

    // Copies both strings in; returns FFmpeg's result, throws std::runtime_error when it is negative.
    int set(const std::string& key, const std::string& value);

    AVDictionary* get() const { return m_dictionary; }
    // For FFmpeg calls that take, consume or replace the dictionary.
    AVDictionary** address() { return &m_dictionary; }

private:
    AVDictionary* m_dictionary = nullptr;
};
