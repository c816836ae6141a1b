#include "platform/HeapPages.h"

#include <malloc.h>

void returnFreeHeapPages() {
    malloc_trim(0); // glibc keeps freed pages inside its heap
}
