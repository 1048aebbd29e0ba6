#pragma once

#include <boost/optional.hpp>
#include <boost/python.hpp>

#include <set>
#include <string>

// Hands out the parameters of a raw constructor call by position or keyword, remembering which
// arguments were read, so that the leftovers can be refused. Lives for one call.
class raw_parameter_parser {
public:
    raw_parameter_parser(const boost::python::tuple& args, const boost::python::dict& kwargs);

    // The argument at `position` (none for a negative one) or under `name`; both at once is refused.
    boost::optional<boost::python::object> get(int position, const std::string& name);
    // As get, converted to T (std::string, std::wstring, int, double or kalvo_timecode); a failed
    // conversion throws "Error in <name> parameter: " and the reason.
    template <class T>
    boost::optional<T> get_cvt(int position, const std::string& name);

    // The smallest position and the first keyword in byte order not read yet.
    boost::optional<int> first_pending_position() const;
    boost::optional<std::string> first_pending_keyword() const;

private:
    boost::python::tuple m_args;
    boost::python::dict m_kwargs;
    std::set<int> m_pending_positions;
    std::set<std::string> m_pending_keywords;
};

// The text of the Python error being raised, which is cleared; empty when there is none.
std::string take_python_error_text();
