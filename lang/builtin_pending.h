// The core built-ins whose handlers are not built yet. Each is registered now under the name its
// own module will give it; until that module defines it, the weak handler in
// lang/builtin_pending.cpp raises error 712 naming the built-in. A module that builds one deletes
// its line here and declares it in its own header.
#pragma once
#include "core/value.h"
// The handlers built already are declared by their modules.
#include "core/pack.h"
#include "core/store_builtin.h"
#include "lang/array.h"
#include "lang/convert.h"
#include "lang/event.h"
#include "lang/filecmd.h"
#include "lang/filemap.h"
#include "lang/frame.h"
#include "lang/indexfield.h"
#include "lang/keyrule.h"
#include "lang/statement.h"
#include "lang/string.h"
#include "lang/time.h"
#include "lang/trace.h"
#include "tools/translate.h"
#include "window/block.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/msgbox.h"
#include "window/print.h"
#include "window/report.h"
#include "window/search.h"
#include "window/window.h"

#define BUILTIN_PARAMS_0
#define BUILTIN_PARAMS_1 quax*
#define BUILTIN_PARAMS_2 quax*, quax*
#define BUILTIN_PARAMS_3 quax*, quax*, quax*
#define BUILTIN_PARAMS_4 quax*, quax*, quax*, quax*
#define BUILTIN_PARAMS_5 quax*, quax*, quax*, quax*, quax*
#define BUILTIN_PARAMS_7 quax*, quax*, quax*, quax*, quax*, quax*, quax*

// X(handler, name in the error, argument count)
#define BUILTIN_PENDING(X)

#define BUILTIN_DECLARE_PENDING(handler, name, count) quax* handler(BUILTIN_PARAMS_##count);
BUILTIN_PENDING(BUILTIN_DECLARE_PENDING)
#undef BUILTIN_DECLARE_PENDING
