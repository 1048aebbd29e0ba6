/*
 * Reads the arguments of a Python call one parameter at a time and tracks which ones nobody asked
 * for. The constructor records each position and keyword as pending, get strikes them off as it
 * finds them, and get_cvt adds the conversion to a C++ type. The first_pending methods are
 * therefore meaningful only after the caller has asked for its last parameter. Python errors met
 * on the way become std::runtime_error with the parameter's name in front.
 */
#include "module/video/py_kalvo_raw_parameter_parser.h"

#include <stdexcept>

#include "module/image/kalvo_timecode.h"

namespace bp = boost::python;

namespace {

// Has no general definition, so a type without a specialization below fails the build.
template <class T>
const char* type_word();
template <>
const char* type_word<std::string>() { return "string"; }
template <>
const char* type_word<std::wstring>() { return "wstring"; }
template <>
const char* type_word<int>() { return "integer"; }
template <>
const char* type_word<double>() { return "float"; }
template <>
const char* type_word<kalvo_timecode>() { return "timecode"; }

}  // namespace

std::string take_python_error_text() {
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    // Hands over ownership of the three references, which is why they are released below; each may
    // be null.
    PyErr_Fetch(&type, &value, &traceback);
    std::string text;
    if (value) {
        PyObject* str = PyObject_Str(value);
        if (str) {
            const char* utf8 = PyUnicode_AsUTF8(str);
            // The UTF-8 buffer belongs to str, so it is copied before str is released.
            if (utf8) text = utf8;
            Py_DECREF(str);
        }
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // PyObject_Str and PyUnicode_AsUTF8 can raise errors of their own, which must not stay
    // pending.
    PyErr_Clear();
    return text;
}

raw_parameter_parser::raw_parameter_parser(const bp::tuple& args, const bp::dict& kwargs)
    : m_args(args), m_kwargs(kwargs) {
    const int count = static_cast<int>(bp::len(args));
    for (int i = 0; i < count; ++i) m_pending_positions.insert(i);
    const bp::list keys = kwargs.keys();
    for (long i = 0, n = bp::len(keys); i < n; ++i) {
        const bp::extract<std::string> key(keys[i]);
        if (!key.check()) throw std::runtime_error("Error: unable to convert dictionary key to string");
        m_pending_keywords.insert(key());
    }
}

boost::optional<bp::object> raw_parameter_parser::get(int position, const std::string& name) {
    boost::optional<bp::object> result;
    if (position >= 0 && position < bp::len(m_args)) {
        // Struck off before the conflict test below; a negative position skips this branch and
        // makes the parameter keyword-only.
        m_pending_positions.erase(position);
        result = bp::object(m_args[position]);
    }
    if (m_kwargs.has_key(name)) {
        m_pending_keywords.erase(name);
        if (result)
            throw std::runtime_error(name + " parameter was specified as both a named parameter and in position " +
                                     std::to_string(position + 1));
        result = bp::object(m_kwargs[name]);
    }
    return result;
}

template <class T>
boost::optional<T> raw_parameter_parser::get_cvt(int position, const std::string& name) {
    const boost::optional<bp::object> value = get(position, name);
    // Only an absent argument gives none; an explicit None goes on to the conversion like another
    // value.
    if (!value) return boost::none;
    const std::string prefix = "Error in " + name + " parameter: ";
    const bp::extract<T> converted(*value);
    // check() only asks whether a converter takes the object's type; the conversion itself can
    // still fail, as for a Python int too large for an int.
    if (!converted.check()) throw std::runtime_error(prefix + "value must be of type " + type_word<T>());
    try {
        return T(converted());
    } catch (const bp::error_already_set&) {
        // error_already_set carries no text and is not a std::exception, so the message has to
        // come from the interpreter.
        throw std::runtime_error(prefix + take_python_error_text());
    } catch (const std::exception& e) {
        throw std::runtime_error(prefix + e.what());
    }
}

boost::optional<int> raw_parameter_parser::first_pending_position() const {
    if (m_pending_positions.empty()) return boost::none;
    return *m_pending_positions.begin();
}

boost::optional<std::string> raw_parameter_parser::first_pending_keyword() const {
    if (m_pending_keywords.empty()) return boost::none;
    return *m_pending_keywords.begin();
}

// The body of get_cvt is visible only here, so other files can link to just these five types; a
// new one needs a line here and a type_word.
template boost::optional<std::string> raw_parameter_parser::get_cvt<std::string>(int, const std::string&);
template boost::optional<std::wstring> raw_parameter_parser::get_cvt<std::wstring>(int, const std::string&);
template boost::optional<int> raw_parameter_parser::get_cvt<int>(int, const std::string&);
template boost::optional<double> raw_parameter_parser::get_cvt<double>(int, const std::string&);
template boost::optional<kalvo_timecode> raw_parameter_parser::get_cvt<kalvo_timecode>(int, const std::string&);
