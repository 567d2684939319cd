#pragma once

// The value of one hexadecimal digit of either case, or -1 for any other character: for the
// readers of escapes, percent-encodings and hex payloads. A byte above 0x7F, widened from a
// signed char, is no digit either.
constexpr int hexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}
