#pragma once
// Rounds half up to a number of decimals (the integer part of value * 10^digits + 0.5, divided back).
// Safe to call from any thread.
double RoundDecimals(int digits, double value);
