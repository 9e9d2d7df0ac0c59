// Events (see event.h).
#include "lang/event.h"
#include <cstddef>
#include <cstring>
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "lang/frame.h"
#include "lang/statement.h"

// Keeps the registrations of classes for events and runs their handlers. Each job has a linked
// list, newest first, and a further list is global. event_builtin_do walks the job's list, asks
// event_handler_class whether a class answers, and lets run_event_method call it with the job's
// state saved around the call. Types, classes and method names go through event_key before they
// are stored or compared, so both sides have the same form. Registrations carry a stack depth, by
// which event_builtin_del clears those of the current depth and deeper.
quax* win_ptr(); // the current window's structure (window/window.cpp)

event_record* event_global = nullptr;

// Registered values are kept as integers or texts without capitals.
static void event_key(quax* dest, quax* v) {
    quax* r = v ? val_resolve(v) : nullptr;
    if (!r) {
        *dest = {};
        return;
    }
    // The lower-text kind is compared as a whole mask, so a text that is already lower case is not
    // copied again.
    if (!q_is_int(r) && (r->kind & QK_LOWER_TEXT) != QK_LOWER_TEXT) r = val_lower_copy(r);
    quaxcpy(dest, r);
    if (dest->kind & QK_INDIRECT) store_save_at_level(1, dest);
}

// Returned by reference so that adding and deleting can change the head of the list itself.
// Without a current job, a static list stands in.
static event_record*& job_list() {
    static event_record* none = nullptr;
    return job_slot_current ? job_slot_current->events : none;
}

quax* event_builtin_add(quax* cls, quax* type, quax* level) {
    int16_t lv = qtoi(level);
    auto* e = static_cast<event_record*>(mem_near_alloc(sizeof(event_record), "EventStack", nullptr));
    if (!e) return nullptr;
    // Zero means the current depth: adding with level 0 at depth 3 stores 3. Negative levels are
    // kept and choose the global list below.
    e->level = lv < 0 ? lv : lv == 0 ? run_depth : lv;
    if (q_is_null(type)) event_key(&e->type, val_word(std_key));
    else event_key(&e->type, type);
    event_key(&e->cls, cls);
    event_record*& list = lv < 0 ? event_global : job_list();
    e->next = list;
    list = e;
    return val_true();
}

// Removes registrations of the current depth or deeper: at depth 2, a null type drops levels 3 and
// 2 and keeps 1. With a type, just the newest match goes. p points at the link and not at the
// record, so the head needs no special case.
quax* event_builtin_del(quax* type) {
    quax t{};
    if (!q_is_null(type)) event_key(&t, type);
    bool any = q_is_null(&t);
    for (event_record** p = &job_list(); *p;) {
        event_record* e = *p;
        if (e->level >= run_depth && (any || val_equal(&e->type, &t))) {
            *p = e->next;
            mem_near_free(e, "EVD");
            if (!any) break;
        } else {
            p = &e->next;
        }
    }
    // At depth 0 the global list is emptied as well, whatever type was given.
    if (run_depth == 0) {
        while (event_global) {
            event_record* e = event_global;
            event_global = e->next;
            mem_near_free(e, "EVD");
        }
    }
    return val_true();
}

void event_release() { event_builtin_del(nullptr); }

// The class must have registered for this type and have a built-in or a method of that name. The
// result points into the record, so event_builtin_do copies it before running the handler.
quax* event_handler_class(event_record* e, quax* method, quax* type) {
    if (!e || q_is_null(&e->cls) || !val_equal(&e->type, type)) return nullptr;
    run_builtin b{};
    if (run_builtin_find(&e->cls, method, &b) || run_method_find(&e->cls, method)) return &e->cls;
    return nullptr;
}

quax* run_event_method(char kind, quax* method, quax* cls, quax* arg) {
    if (q_is_null(cls)) return nullptr;
    job_slot* job = job_slot_current;
    if (!job) return nullptr;
    if (kind == 't') {
        run_store_frames();
        run_reload_frames();
    }
    quax* f = run_frame_head();
    if (f) store_save_at_level(1, f);
    job->program_frame = run_frame;
    if (quax* w = win_ptr()) quaxcpy(&job->program_window, w);
    job->program_depth = run_depth;
    job_slot saved = *job;
    const uint8_t stop = quax_return_tf;
    // The handler starts with clear flags, or a stop, break or continue under way in the
    // interrupted code would end it at once.
    job->stop_flag = 0;
    job->break_flag = 0;
    job->continue_flag = 0;
    quax_return_tf = 0;
    quax c = *cls, m = method ? *method : quax{};
    uint16_t count = run_operand_count();
    int32_t base = run_operand_base;
    if (arg) {
        run_operand_base = count;
        quax a = *arg;
        run_push_operand(0, &a, &c);
    }
    call_method(&c, &m, nullptr);
    quax* result = run_pop_result();
    // The result is popped first. Then the operand stack is cut to its earlier height, so an
    // expression interrupted by the event finds its operands as they were.
    run_cut_operands(count);
    run_operand_base = base;
    // A handler leaves the job as it found it, from the current frame on.
    constexpr size_t from = offsetof(job_slot, current_frame);
    std::memcpy(reinterpret_cast<char*>(job) + from, reinterpret_cast<char*>(&saved) + from,
                sizeof(job_slot) - from);
    job->break_flag = saved.break_flag;
    // An exit requested inside the handler overrides the saved stop flag, so the calling code ends
    // too.
    quax_return_tf = state_has(exit_requested) ? 1 : stop;
    if (state_has(trace_on) && job_current == 0 && !state_has(error_pending)) {
        if (job_table[0]) job_table[0]->debug = 1;
        state_clear(trace_on);
    }
    return result;
}

// The global registrations of the type, in order; the first answer.
static quax* dispatch_globals(char kind, quax* method, quax* type) {
    for (event_record* g = event_global; g; g = g->next)
        if (quax* c = event_handler_class(g, method, type))
            if (quax* r = run_event_method(kind, method, c)) return r;
    return nullptr;
}

quax* event_builtin_do(quax* method, quax* type) {
    quax t{}, m{};
    event_key(&t, type);
    event_key(&m, method);
    // The method as the caller gave it, before event_key takes its capitals, since this is what an
    // "else" method receives.
    quax as_written = method ? *method : quax{};
    const char* tt = qtos(&t);
    char kind = tt && std::strcmp(tt, "error") == 0 ? 'e' : tt && std::strcmp(tt, "trace") == 0 ? 't' : 0;
    bool globals_done = false;
    quax* result = nullptr;
    for (event_record* e = job_list(); e; e = e->next) {
        if (!val_equal(&e->type, &t)) continue;
        if (q_is_null(&e->cls)) {
            if (!globals_done) result = dispatch_globals(kind, &m, &t);
            globals_done = true;
            break;
        }
        quax cls = e->cls;
        if (quax* c = event_handler_class(e, &m, &t)) {
            quax cc = *c;
            if ((result = run_event_method(kind, &m, &cc))) break;
        }
        // The globals are asked once, between the newest matching registration's method and its
        // "else". With job registrations A and B and a global G, the order is A, G, A's else, B,
        // B's else.
        if (!globals_done) {
            globals_done = true;
            if ((result = dispatch_globals(kind, &m, &t))) break;
        }
        quax* else_word = val_word(std_else);
        run_builtin b{};
        if (run_builtin_find(&cls, else_word, &b) || run_method_find(&cls, else_word))
            if ((result = run_event_method(kind, else_word, &cls, &as_written))) break;
    }
    // Reached with globals_done unset when no registration of the job matched the type.
    if (!result && !globals_done) result = dispatch_globals(kind, &m, &t);
    return result;
}

quax* event_fire(const char* method, const char* type) {
    quax* m = stoq(method);
    quax* t = stoq(type);
    return event_builtin_do(m, t);
}

extern bool (*event_stub_handler)(const char* method, const char* type); // lang/event_stub.cpp

bool event_do(const char* method, const char* type) {
    if (event_stub_handler && event_stub_handler(method, type)) return true;
    return event_fire(method, type) != nullptr;
}

bool event_do_error(const char* method) { return event_do(method, "error"); }

void event_add_global(const char* class_name, const char* type) {
    quax level{};
    // Level -1 puts the registration on the global list.
    val_set_int(-1, &level);
    event_builtin_add(stoq(class_name), stoq(type), &level);
}
