/*
 * Singly linked list of caller pointers, with nodes allocated by malloc apart from the data they
 * hold. Head, tail and length are kept in step by each change, so appending and asking for the
 * length need no walk. The element free function runs only when the list is cleared, which
 * mxf_free_list also does; removal hands the data back instead. Iterators borrow the nodes and own
 * nothing.
 */
#include "avid_mxf/mxf/mxf_list.h"

#include <cstdlib>

int mxf_create_list(MXFList** list, free_func_type freeFunc) {
    MXFList* newList = static_cast<MXFList*>(malloc(sizeof(MXFList)));
    if (newList == nullptr) {
        return 0;
    }
    // The output pointer is set only on success; on failure the caller's pointer keeps its old
    // value.
    mxf_initialise_list(newList, freeFunc);
    *list = newList;
    return 1;
}

void mxf_free_list(MXFList** list) {
    if (*list == nullptr) {
        return;
    }
    mxf_clear_list(*list);
    free(*list);
    *list = nullptr;
}

// Overwrites the fields without looking at them, so calling it on a list that still has elements
// loses those elements.
void mxf_initialise_list(MXFList* list, free_func_type freeFunc) {
    list->elements = nullptr;
    list->lastElement = nullptr;
    list->len = 0;
    list->freeFunc = freeFunc;
}

void mxf_clear_list(MXFList* list) {
    MXFListElement* element = list->elements;
    while (element != nullptr) {
        // The link is read before the node is freed, since the node can't be read afterwards.
        MXFListElement* next = element->next;
        if (list->freeFunc != nullptr) {
            list->freeFunc(element->data);
        }
        free(element);
        element = next;
    }
    // Resetting the fields but keeping freeFunc leaves an empty list that can be filled again.
    list->elements = nullptr;
    list->lastElement = nullptr;
    list->len = 0;
}

// On failure the list is unchanged and the data still belongs to the caller.
int mxf_append_list_element(MXFList* list, void* data) {
    MXFListElement* element = static_cast<MXFListElement*>(malloc(sizeof(MXFListElement)));
    if (element == nullptr) {
        return 0;
    }
    element->next = nullptr;
    element->data = data;
    if (list->lastElement == nullptr) {
        list->elements = element;
    } else {
        list->lastElement->next = element;
    }
    list->lastElement = element;
    list->len++;
    return 1;
}

int mxf_prepend_list_element(MXFList* list, void* data) {
    MXFListElement* element = static_cast<MXFListElement*>(malloc(sizeof(MXFListElement)));
    if (element == nullptr) {
        return 0;
    }
    element->next = list->elements;
    element->data = data;
    list->elements = element;
    // In an empty list the new node is also the tail; without this the next append would replace
    // it as head.
    if (list->lastElement == nullptr) {
        list->lastElement = element;
    }
    list->len++;
    return 1;
}

// Matches by pointer, not by content, and takes out only the first match if the same pointer was
// added twice.
void* mxf_remove_list_element(MXFList* list, void* data) {
    MXFListElement* previous = nullptr;
    for (MXFListElement* element = list->elements; element != nullptr; element = element->next) {
        if (element->data == data) {
            if (previous == nullptr) {
                list->elements = element->next;
            } else {
                previous->next = element->next;
            }
            // Removing the sole element sets the tail to null, which append relies on to recognise
            // an empty list.
            if (list->lastElement == element) {
                list->lastElement = previous;
            }
            list->len--;
            free(element);
            return data;
        }
        previous = element;
    }
    return nullptr;
}

long mxf_get_list_length(const MXFList* list) {
    return list->len;
}

// Walks from the head on each call, so an iterator suits a full pass better. A negative index
// never matches and gives null.
void* mxf_get_list_element(const MXFList* list, long index) {
    long i = 0;
    for (MXFListElement* element = list->elements; element != nullptr; element = element->next, i++) {
        if (i == index) {
            return element->data;
        }
    }
    return nullptr;
}

void* mxf_get_first_list_element(const MXFList* list) {
    return list->elements != nullptr ? list->elements->data : nullptr;
}

void* mxf_get_last_list_element(const MXFList* list) {
    return list->lastElement != nullptr ? list->lastElement->data : nullptr;
}

void mxf_initialise_list_iter(MXFListIterator* iter, const MXFList* list) {
    iter->nextElement = list->elements;
    iter->data = nullptr;
    // Starting at -1 makes the index 0 after the first successful step.
    iter->index = -1;
}

int mxf_next_list_iter_element(MXFListIterator* iter) {
    if (iter->nextElement == nullptr) {
        iter->data = nullptr;
        return 0;
    }
    iter->data = iter->nextElement->data;
    // The iterator already points past the current element, so that one may be removed during a
    // pass, but the one after it may not.
    iter->nextElement = iter->nextElement->next;
    iter->index++;
    return 1;
}

void* mxf_get_iter_element(const MXFListIterator* iter) {
    return iter->data;
}

long mxf_get_list_iter_index(const MXFListIterator* iter) {
    return iter->index;
}
