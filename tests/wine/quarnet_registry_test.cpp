// The Win32 registry accessor held to the RegistryAccessor contract on the real registry of
// the prefix, in a sandbox that it leaves as it found it.
#include <memory>

#include "imeswitch/win/win32_registry.h"
#include "registry_sandbox.h"
#include "tests/native/registry_accessor_contract.h"

namespace imeswitch::contract {
namespace {

struct Win32RegistryEnvironment : RegistrySandbox {
  Win32RegistryEnvironment() : RegistrySandbox({kContractRoot}) {}
  std::unique_ptr<RegistryAccessor> NewAccessor() { return Win32RegistryAccessorFactory()(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryAccessorContract, Win32RegistryEnvironment);

}  // namespace
}  // namespace imeswitch::contract
