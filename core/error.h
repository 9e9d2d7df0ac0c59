// Errors: raising, reporting and the exit built-ins.
//
// Every failure is a number with a message. err_raise records it; while the interpreter runs the
// error becomes pending and is reported at the next safe point by err_report. Further text pieces
// (up to five) are joined by one blank while the message stays under 80 characters; the list ends
// at the first null piece.
#pragma once
#include <cstdint>

void err_raise(int n, const char* message, const char* t1 = nullptr, const char* t2 = nullptr,
               const char* t3 = nullptr, const char* t4 = nullptr, const char* t5 = nullptr);
void err_clear();
void err_report();
