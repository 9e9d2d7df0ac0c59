// Tagged buffers and memory statistics.
//
// Every allocation of the system goes through here: a buffer carries a text tag naming what it
// holds, and every release names a tag of the caller, so a wrong release is reported by both.
// Buffers are carved from the far arena (core/arena.h).
#pragma once
#include <cstddef>
#include <cstdint>

void* mem_far_alloc(uint32_t size, const char* tag, const void* source);
void* mem_near_alloc(uint32_t size, const char* tag, const void* source);
void mem_far_free(void* data, const char* caller_tag);
void mem_near_free(void* data, const char* caller_tag);
char* mem_far_strdup(const char* tag, const char* text);
char* mem_near_strdup(const char* tag, const char* text);
char* mem_get_temp(uint32_t size, uint32_t capacity, char* caller_buffer);
void mem_free_temp(char* caller_buffer, char* buffer);
int32_t mem_far_left_kb();
int16_t mem_predict_far_left();
int16_t mem_predict_near_left();
extern "C" uint8_t qfarheapcheck(int16_t k_wanted);
