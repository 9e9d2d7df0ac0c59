// The store's operations that lines and texts call live in core/store.h and core/release.h; this
// header stays for the files that still include it by this name.
#pragma once
#include "core/release.h"
#include "core/store.h"
