#pragma once

#include <Python.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

// Releases the calling thread's interpreter lock for its lifetime and takes it back when it ends,
// also during unwinding. Nothing in its scope may touch Python objects or the Python C API; work
// in it may wait on threads that take the lock themselves (FFmpeg's, through a Python log
// callback).
class gil_release {
public:
    gil_release() : m_main_thread(_PyOS_IsMainThread() != 0), m_state(PyEval_SaveThread()) {}
    ~gil_release() {
        // While the interpreter shuts down it ends any other thread that asks for the lock, by an
        // unwind that cannot pass through this destructor; such a thread (a daemon thread still in
        // a call) waits for the process to end instead.
        if (_Py_IsFinalizing() && !m_main_thread) {
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        }
        PyEval_RestoreThread(m_state);
    }
    gil_release(const gil_release&) = delete;
    gil_release& operator=(const gil_release&) = delete;

private:
    bool m_main_thread;  // asked while the lock is held: the answer needs the thread state
    PyThreadState* m_state;
};

// Runs `work` without the interpreter lock while holding `mutex`. The mutex is taken only once the
// lock is released: a thread waiting for it never holds the interpreter lock.
template <class Work>
decltype(auto) call_without_gil(std::mutex& mutex, Work&& work) {
    const gil_release released;
    const std::lock_guard<std::mutex> lock(mutex);
    return std::forward<Work>(work)();
}

// Deleter of an object held by a Python instance: the object is destroyed without the
// interpreter lock when the calling thread holds it.
template <class T>
void delete_without_gil(T* object) {
    if (!PyGILState_Check()) {
        delete object;
        return;
    }
    const gil_release released;
    delete object;
}
