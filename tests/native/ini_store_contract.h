#pragma once
// The IniStore contract as one typed test suite. It runs against the in-memory INI file of the
// logic tests (chooser_fakes_test.cpp) and, under Wine, against ProfileIniStore over the Windows
// profile functions (tests/wine/chooser_adapters_test.cpp), so the fake cannot drift.
//
// An environment type `IniFile` gives the suite one file to work on:
//   std::unique_ptr<IniStore> Open();                 a store for the file
//   void Plant(const std::vector<IniEntry>&);         the file holds exactly these entries
//   void MakeUnwritable();                            the user may no longer write the file
//   bool Exists() const;
//   std::string Contents() const;                     to see that a file stayed as it was
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chooser/logic/saved_choices.h"

namespace chooser::contract {

struct IniEntry {
  std::wstring section;
  std::wstring key;
  std::wstring value;
};

template <typename IniFile>
class IniStoreContract : public ::testing::Test {
 protected:
  std::wstring Read(const std::wstring& section, const std::wstring& key) {
    return file.Open()->ReadString(section, key, kDefault);
  }

  const std::wstring kDefault = L"<default>";
  IniFile file;
};

TYPED_TEST_SUITE_P(IniStoreContract);

TYPED_TEST_P(IniStoreContract, AMissingFileReadsAsDefaultsAndIsNotCreated) {
  EXPECT_EQ(this->Read(L"Settings", L"Opt1"), this->kDefault);
  EXPECT_FALSE(this->file.Exists());
}

TYPED_TEST_P(IniStoreContract, ValuesAreReadWholeAndAnEmptyValueIsEmpty) {
  const std::wstring longValue(3000, L'x');
  this->file.Plant({{L"Settings", L"Opt1", L""},
                    {L"Settings", L"Opt5", L"x"},
                    {L"Settings", L"Long", longValue},
                    {L"Other", L"Opt2", L"2"}});

  EXPECT_EQ(this->Read(L"Settings", L"Opt1"), L"");
  EXPECT_EQ(this->Read(L"Settings", L"Opt5"), L"x");
  EXPECT_EQ(this->Read(L"Settings", L"Long"), longValue);
  EXPECT_EQ(this->Read(L"Settings", L"Opt2"), this->kDefault) << "a key of another section";
  EXPECT_EQ(this->Read(L"Missing", L"Opt1"), this->kDefault);
}

TYPED_TEST_P(IniStoreContract, AWriteCreatesTheFileAndKeepsEverythingElse) {
  this->file.Open()->WriteString(L"Settings", L"Opt1", L"2");
  EXPECT_TRUE(this->file.Exists());
  EXPECT_EQ(this->Read(L"Settings", L"Opt1"), L"2");

  this->file.Plant({{L"Other", L"A", L"x"}, {L"Settings", L"Opt1", L"2"}, {L"Settings", L"Extra", L"y"}});
  const std::unique_ptr<IniStore> store = this->file.Open();
  store->WriteString(L"Settings", L"Opt1", L"1");
  store->WriteString(L"Settings", L"Opt2", L"2");

  EXPECT_EQ(this->Read(L"Settings", L"Opt1"), L"1") << "replaced in place";
  EXPECT_EQ(this->Read(L"Settings", L"Opt2"), L"2");
  EXPECT_EQ(this->Read(L"Settings", L"Extra"), L"y");
  EXPECT_EQ(this->Read(L"Other", L"A"), L"x");
}

TYPED_TEST_P(IniStoreContract, AFileTheUserMayNotWriteRefusesWritesAndStaysAsItWas) {
  this->file.Plant({{L"Settings", L"Opt1", L"2"}});
  this->file.MakeUnwritable();
  const std::string before = this->file.Contents();

  EXPECT_THROW(this->file.Open()->WriteString(L"Settings", L"Opt1", L"1"), IniWriteError);
  EXPECT_EQ(this->file.Contents(), before);
  EXPECT_EQ(this->Read(L"Settings", L"Opt1"), L"2");
}

REGISTER_TYPED_TEST_SUITE_P(IniStoreContract, AMissingFileReadsAsDefaultsAndIsNotCreated,
                            ValuesAreReadWholeAndAnEmptyValueIsEmpty,
                            AWriteCreatesTheFileAndKeepsEverythingElse,
                            AFileTheUserMayNotWriteRefusesWritesAndStaysAsItWas);

}  // namespace chooser::contract
