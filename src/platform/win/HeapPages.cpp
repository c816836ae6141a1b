/*
 * Asks the C run time to return unused heap memory to Windows.
 */
#include "platform/HeapPages.h"

#include <malloc.h>

void returnFreeHeapPages() {
    _heapmin();
}
