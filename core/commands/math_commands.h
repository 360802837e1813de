// Trigonometry in degrees, powers, logarithms and the random generator, all
// in single precision.
#pragma once
#include <cstdint>

#include "core/runtime/lifecycle.h"

float Sin(float degrees);
float Cos(float degrees);
float Tan(float degrees);
float ASin(float value);
float ACos(float value);
float ATan(float value);
float ATan2(float floata, float floatb);
float Sqr(float value);
float Floor(float value);
float Ceil(float value);
float Exp(float value);
float Log(float value);
float Log10(float value);
float Rnd(float from, float to);
int32_t Rand(int32_t from, int32_t to);
void SeedRnd(int32_t seed);
int32_t RndSeed();

// Starts every run's generator at 4660.
bool math_create();
void math_link(LinkCallback link);
