// How the C++ library's containers and strings report a misuse (a length past max_size(), an
// index out of range, memory exhausted) in a program of ours.
//
// The library raises these through the std::__throw_* functions. Its own definitions throw
// the std::logic_error and std::runtime_error families, whose message is a reference-counted
// std::string: linking them brings two complete string implementations, some 85 KB (i686).
// The definitions here take their place. The failures that carry a message throw
// common::Failure, a std::exception whose what() is the library's message (a string literal;
// a *_fmt message comes without its arguments); the others throw the standard exception the
// library would. Every catch site of ours catches them as before: by `...` or as
// std::exception.
#include <bits/functexcept.h>

#include <exception>
#include <new>
#include <typeinfo>

#include "common/logic/failure.h"

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }

void __throw_logic_error(const char* message) { throw common::Failure(message); }
void __throw_domain_error(const char* message) { throw common::Failure(message); }
void __throw_invalid_argument(const char* message) { throw common::Failure(message); }
void __throw_length_error(const char* message) { throw common::Failure(message); }
void __throw_out_of_range(const char* message) { throw common::Failure(message); }
void __throw_out_of_range_fmt(const char* format, ...) { throw common::Failure(format); }
void __throw_runtime_error(const char* message) { throw common::Failure(message); }
void __throw_range_error(const char* message) { throw common::Failure(message); }
void __throw_overflow_error(const char* message) { throw common::Failure(message); }
void __throw_underflow_error(const char* message) { throw common::Failure(message); }

}  // namespace std
