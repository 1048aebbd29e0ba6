#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace quelmar {
namespace logging {

// One stream per kind of message; writers check the level (and that the stream has a buffer) first.
extern std::ostream error;
extern std::ostream warning;
extern std::ostream progress;
extern std::ostream stats;
extern std::ostream debug;

// "0 - No Logging" ... "4 - Stats"; every other value, negative ones included, is "5 - Debug".
std::string logging_level_as_string(int level);
std::string get_logging_level_string();

int get_logging_level();
void set_logging_level(int level);

bool is_logging_errors();
bool is_logging_warnings();
bool is_logging_progress();
bool is_logging_stats();
bool is_logging_debug();

// 1 error, 2 warning, 3 progress, 4 stats, 5 debug; any other level gives std::cout.
std::ostream& get_logging_stream(int level);

// Puts all five streams on one buffer; a null buffer switches them off (bad state, writes dropped).
void redirect_all_streams(std::streambuf* buffer);
void reset_default_streams();

// Sets a level for the guard's lifetime and restores the previous one; nests in reverse order.
class set_logging_level_in_scope {
public:
    explicit set_logging_level_in_scope(int level);
    ~set_logging_level_in_scope();
    set_logging_level_in_scope(const set_logging_level_in_scope&) = delete;
    set_logging_level_in_scope& operator=(const set_logging_level_in_scope&) = delete;

private:
    int m_saved_level;
};

}  // namespace logging
}  // namespace quelmar
