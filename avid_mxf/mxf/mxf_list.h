// Generic list of pointers that may own its elements through an element free function.
#pragma once

#include <cstdint>

typedef void (*free_func_type)(void* data);

struct MXFListElement {
    MXFListElement* next;
    void* data;
};

struct MXFList {
    MXFListElement* elements;
    MXFListElement* lastElement;
    long len;
    free_func_type freeFunc;  // frees each element's data when the list is cleared; may be null
};

struct MXFListIterator {
    MXFListElement* nextElement;
    void* data;
    long index;
};

// Creates an empty list on the heap (freed with mxf_free_list).
int mxf_create_list(MXFList** list, free_func_type freeFunc);
// Clears the list (freeing element data through freeFunc) and frees it; sets *list to null.
void mxf_free_list(MXFList** list);
// Makes an empty list in place (for a list held by value).
void mxf_initialise_list(MXFList* list, free_func_type freeFunc);
// Removes every element, freeing its data through freeFunc.
void mxf_clear_list(MXFList* list);

int mxf_append_list_element(MXFList* list, void* data);
int mxf_prepend_list_element(MXFList* list, void* data);
// Removes the element holding data without freeing the data; returns the data or null.
void* mxf_remove_list_element(MXFList* list, void* data);
long mxf_get_list_length(const MXFList* list);
// The element at index, or null past the end.
void* mxf_get_list_element(const MXFList* list, long index);
void* mxf_get_first_list_element(const MXFList* list);
void* mxf_get_last_list_element(const MXFList* list);

// Iteration: initialise, then each mxf_next_list_iter_element moves to the next element
// (1, or 0 at the end) and mxf_get_iter_element gives its data.
void mxf_initialise_list_iter(MXFListIterator* iter, const MXFList* list);
int mxf_next_list_iter_element(MXFListIterator* iter);
void* mxf_get_iter_element(const MXFListIterator* iter);
long mxf_get_list_iter_index(const MXFListIterator* iter);
