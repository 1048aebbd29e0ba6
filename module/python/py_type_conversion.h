#pragma once

#include <boost/core/demangle.hpp>
#include <boost/python.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// Python containers to the module's own, element by element. A Python str arrives as UTF-8.
namespace py_type_conversion {

template <class T>
std::string element_type_name() {
    return boost::core::demangle(typeid(T).name());
}
template <>
inline std::string element_type_name<std::string>() {
    return "std::string";
}

// Appends every element, in list order; on a failure the elements before it stay appended.
template <class T>
void python_list_to_vector(boost::python::list list, std::vector<T>& out) {
    const Py_ssize_t count = PyObject_Size(list.ptr());
    if (count < 0) boost::python::throw_error_already_set();
    for (Py_ssize_t i = 0; i < count; ++i) {
        const boost::python::extract<T> value(list[i]);
        if (!value.check()) {
            throw std::runtime_error("python_list_to_vector() Error: was not able to extract value of type " +
                                     element_type_name<T>() + " for at least one element in the list. ");
        }
        out.push_back(value());
    }
}

// Inserts every (key, value) pair of a list of 2-tuples; a repeated key keeps its first value.
template <class T>
void python_list_to_map(boost::python::list list, std::map<T, T>& out) {
    const Py_ssize_t count = PyObject_Size(list.ptr());
    if (count < 0) boost::python::throw_error_already_set();
    for (Py_ssize_t i = 0; i < count; ++i) {
        const boost::python::object item = list[i];
        if (!PyTuple_Check(item.ptr()) || PyTuple_Size(item.ptr()) != 2) {
            throw std::runtime_error("python_list_to_map() Error: the input needs to be a list of size two tuples.");
        }
        const boost::python::extract<T> key(item[0]);
        const boost::python::extract<T> value(item[1]);
        if (!key.check() || !value.check()) {
            throw std::runtime_error("python_list_to_map() Error: was not able to extract value of type " +
                                     element_type_name<T>() + " for at least one element in the tuple at position " +
                                     std::to_string(i) + ".");
        }
        out.emplace(key(), value());
    }
}

}  // namespace py_type_conversion
