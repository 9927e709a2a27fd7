// The in-memory registry of the logic tests, held to the RegistryAccessor contract.
#include "tests/native/registry_accessor_contract.h"

#include "tests/native/fake_registry_accessor.h"

namespace imeswitch::contract {
namespace {

struct FakeRegistryEnvironment : fakes::FakeRegistry {
  bool Usable() const { return true; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, RegistryAccessorContract, FakeRegistryEnvironment);

}  // namespace
}  // namespace imeswitch::contract
