// The portable path needs only a C library whose printf rounds correctly and whose strtod reads
// correctly (glibc's and musl's both do). The shortest digits: printf gives the value rounded to
// n significant digits, and the smallest n whose text reads back to the value wins, found by
// bisection since a text that reads back stays one with more digits. At a power of two the gap to
// the next smaller value is half the gap above, so the nearest n-digit text may miss below while
// the n-digit text just above still reads back: that one is tried too. Of two n-digit texts that
// read back the nearest wins, ties to even, as printf rounds; that is also std::to_chars's choice.
#include "platform/FloatChars.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace holdline {
namespace {

// d1.d2...dn x 10^exponent, the digits without a point.
struct Decimal {
  char digits[std::numeric_limits<double>::max_digits10 + 1];
  int count = 0;
  int exponent = 0;
};

template <class T>
T ReadBack(const Decimal& d) {
  // Digits and an exponent without a point read the same in every locale.
  char text[48];
  std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digits, d.exponent - (d.count - 1));
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// `magnitude` rounded to `count` significant digits.
Decimal Rounded(double magnitude, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  Decimal d;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at >= '0' && *at <= '9') d.digits[d.count++] = *at;
  }
  d.exponent = std::atoi(at + 1);
  return d;
}

// The next larger decimal of the same number of digits.
Decimal NextUp(Decimal d) {
  int i = d.count - 1;
  for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits[0] = '1';
    ++d.exponent;
  }
  return d;
}

template <class T>
std::optional<Decimal> ReadsBackWith(T magnitude, int count) {
  const Decimal nearest = Rounded(magnitude, count);
  const T back = ReadBack<T>(nearest);
  if (back == magnitude) return nearest;
  if (back < magnitude) {
    const Decimal above = NextUp(nearest);
    if (ReadBack<T>(above) == magnitude) return above;
  }
  return std::nullopt;
}

// `magnitude` finite and above zero.
template <class T>
Decimal ShortestDigits(T magnitude) {
  int low = 1;
  int high = std::numeric_limits<T>::max_digits10;  // always reads back
  Decimal best = *ReadsBackWith(magnitude, high);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (const auto d = ReadsBackWith(magnitude, middle)) {
      best = *d;
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  // Carrying in NextUp may leave zeros at the end.
  while (best.count > 1 && best.digits[best.count - 1] == '0') --best.count;
  return best;
}

// Room for the longest fixed text of a double: "-0." and 323 zeros before the digits.
constexpr int kTextSize = 352;

class Text {
 public:
  void Add(char c) { text_[size_++] = c; }
  void Add(const char* chars, int count) {
    std::memcpy(text_ + size_, chars, static_cast<std::size_t>(count));
    size_ += count;
  }
  void AddZeros(int count) {
    std::memset(text_ + size_, '0', static_cast<std::size_t>(count));
    size_ += count;
  }
  int size() const { return size_; }
  char* CopyTo(char* first, char* last) const {
    if (last - first < size_) return nullptr;
    std::memcpy(first, text_, static_cast<std::size_t>(size_));
    return first + size_;
  }

 private:
  char text_[kTextSize];
  int size_ = 0;
};

int FixedLength(const Decimal& d) {
  if (d.exponent >= d.count - 1) return d.exponent + 1;
  if (d.exponent < 0) return d.count + 1 - d.exponent;
  return d.count + 1;
}

int ScientificLength(const Decimal& d) {
  const int exponentDigits = std::abs(d.exponent) >= 100 ? 3 : 2;
  return d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
}

template <class T>
void AddFixed(Text& text, const Decimal& d, T magnitude) {
  if (d.exponent >= d.count - 1) {
    // A whole number: every digit of its exact value, as printf("%.0f") writes it.
    char whole[kTextSize];
    const int count = std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
    text.Add(whole, count);
  } else if (d.exponent < 0) {
    text.Add('0');
    text.Add('.');
    text.AddZeros(-d.exponent - 1);
    text.Add(d.digits, d.count);
  } else {
    text.Add(d.digits, d.exponent + 1);
    text.Add('.');
    text.Add(d.digits + d.exponent + 1, d.count - d.exponent - 1);
  }
}

void AddScientific(Text& text, const Decimal& d) {
  text.Add(d.digits[0]);
  if (d.count > 1) {
    text.Add('.');
    text.Add(d.digits + 1, d.count - 1);
  }
  char exponent[8];
  const int count =
      std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  text.Add(exponent, count);
}

template <class T>
char* Portable(char* first, char* last, T value, FloatStyle style) {
  Text text;
  if (std::signbit(value)) text.Add('-');
  const T magnitude = std::fabs(value);
  if (std::isnan(value)) {
    text.Add("nan", 3);
  } else if (std::isinf(value)) {
    text.Add("inf", 3);
  } else if (magnitude == 0) {
    text.Add('0');
  } else {
    const Decimal d = ShortestDigits(magnitude);
    if (style == FloatStyle::Fixed || FixedLength(d) <= ScientificLength(d)) {
      AddFixed(text, d, magnitude);
    } else {
      AddScientific(text, d);
    }
  }
  return text.CopyTo(first, last);
}

template <class T>
char* Standard(char* first, char* last, T value, FloatStyle style) {
#if defined(__cpp_lib_to_chars)
  const auto result = style == FloatStyle::Fixed ? std::to_chars(first, last, value, std::chars_format::fixed)
                                                 : std::to_chars(first, last, value);
  return result.ec == std::errc{} ? result.ptr : nullptr;
#else
  return Portable(first, last, value, style);
#endif
}

}  // namespace

char* FloatToChars(char* first, char* last, float value, FloatStyle style) {
  return Standard(first, last, value, style);
}

char* FloatToChars(char* first, char* last, double value, FloatStyle style) {
  return Standard(first, last, value, style);
}

char* FloatToCharsPortable(char* first, char* last, float value, FloatStyle style) {
  return Portable(first, last, value, style);
}

char* FloatToCharsPortable(char* first, char* last, double value, FloatStyle style) {
  return Portable(first, last, value, style);
}

}  // namespace holdline
