// How a program of ours ends when an exception finds no handler or a noexcept function lets
// one through.
//
// The run-time library's default handler names the uncaught exception's type on standard
// error before it aborts, and links a C++ name demangler and a printf of some 60 KB for it
// (i686). A GUI program has no standard error, so this definition of the library's default
// handler takes the place of that one: it aborts at once, as the library's does after its
// message. The linker then never pulls the library's handler in.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
