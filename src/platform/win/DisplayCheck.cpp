#include "platform/DisplayCheck.h"

QString unreachableDisplay() {
    return {}; // the desktop is always there for a program that a user starts
}
