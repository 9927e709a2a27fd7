#pragma once
// What one registry setting holds, as a test plants it and reads it back: its key missing, its
// key without the value, or a value of one type with its raw bytes. The same type serves the
// in-memory registry of the logic tests and the real registry of the Wine tests.
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace imeswitch::stored {

// Registry value types, numbered as the registry numbers them (REG_SZ, REG_BINARY, REG_DWORD,
// REG_QWORD), so that the real registry can take them as they are.
enum class ValueType : std::uint32_t { String = 1, Binary = 3, Dword = 4, Qword = 11 };

struct StoredValue {
  enum class Presence { NoKey, NoValue, Value };
  Presence presence = Presence::NoKey;
  ValueType type = ValueType::Dword;
  std::vector<std::uint8_t> bytes;  // little-endian, as the registry keeps them

  bool operator==(const StoredValue&) const = default;
};

inline StoredValue NoKey() { return {}; }
inline StoredValue NoValue() { return {StoredValue::Presence::NoValue, ValueType::Dword, {}}; }

inline StoredValue Raw(ValueType type, std::vector<std::uint8_t> bytes) {
  return {StoredValue::Presence::Value, type, std::move(bytes)};
}

template <typename Number>
std::vector<std::uint8_t> LittleEndian(Number number) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < sizeof number; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  }
  return bytes;
}

inline StoredValue Dword(std::uint32_t number) { return Raw(ValueType::Dword, LittleEndian(number)); }
inline StoredValue Qword(std::uint64_t number) { return Raw(ValueType::Qword, LittleEndian(number)); }

// A REG_SZ: UTF-16LE with its terminating NUL, as the registry stores it.
inline StoredValue String(std::wstring_view text) {
  std::vector<std::uint8_t> bytes;
  for (const wchar_t c : text) {
    for (const std::uint8_t b : LittleEndian(static_cast<std::uint16_t>(c))) bytes.push_back(b);
  }
  bytes.insert(bytes.end(), {0, 0});
  return Raw(ValueType::String, std::move(bytes));
}

inline void PrintTo(const StoredValue& value, std::ostream* out) {
  switch (value.presence) {
    case StoredValue::Presence::NoKey: *out << "no key"; return;
    case StoredValue::Presence::NoValue: *out << "the key without the value"; return;
    case StoredValue::Presence::Value: break;
  }
  *out << "type " << static_cast<std::uint32_t>(value.type) << ", bytes";
  for (const std::uint8_t b : value.bytes) *out << ' ' << static_cast<unsigned>(b);
}

}  // namespace imeswitch::stored
