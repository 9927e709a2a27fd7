#include "imeswitch/logic/settings_hive.h"

#include "imeswitch/logic/quarnet_texts.h"

namespace imeswitch {
namespace {

// The signed-in user as far as the probe tells: by identifier, by names, or both.
struct SignedInUser {
  std::optional<std::wstring> sid;
  std::optional<AccountName> name;
};

// The account that a session's names find, if it is a user's. A name without its domain is
// not looked up: the lookup may find it in another domain than the session's.
std::optional<std::wstring> UserOfName(const AccountProbe& probe, const AccountName& name) {
  if (name.domain.empty()) return std::nullopt;
  const std::optional<FoundAccount> found = probe.Find(name);
  if (!found || !found->isUser || found->sid.empty()) return std::nullopt;
  return found->sid;
}

SignedInUser FindSignedInUser(const AccountProbe& probe) {
  std::optional<std::wstring> shellUser = probe.ShellUser();
  if (shellUser && !shellUser->empty()) return {std::move(shellUser), std::nullopt};
  std::optional<AccountName> name = probe.SessionUser();
  if (!name) return {};
  return {UserOfName(probe, *name), std::move(name)};
}

// The session's names and the program's own name are one account's. A session name without
// its domain is taken by its user name alone.
bool SameAccount(const AccountProbe& probe, const AccountName& session, const AccountName& own) {
  return probe.SameName(session.user, own.user) &&
         (session.domain.empty() || probe.SameName(session.domain, own.domain));
}

// An account for the log: by its names in full where they are known, else by its identifier.
std::wstring Named(const std::optional<AccountName>& name, const std::wstring& sid) {
  return name ? name->Qualified() : sid;
}

// The signed-in user, known by identifier, is another account than the program's own `own`.
SettingsHive OtherUsersHive(const AccountProbe& probe, SignedInUser user, const std::wstring& own) {
  if (!user.name) user.name = probe.SessionUser();
  const std::wstring signedIn = Named(user.name, *user.sid);
  if (probe.HiveOpens(*user.sid)) return {*user.sid, OtherAccountLine(signedIn)};
  return {{}, RunAsAccountLine(signedIn, Named(probe.OwnName(), own))};
}

}  // namespace

SettingsHive SessionUsersHive(const AccountProbe& probe) {
  const SignedInUser user = FindSignedInUser(probe);
  // Without its own user the program cannot tell that the signed-in user is another one.
  const std::optional<std::wstring> own = probe.OwnUser();
  if (!own) return {};
  if (user.sid) return *user.sid == *own ? SettingsHive{} : OtherUsersHive(probe, user, *own);
  if (!user.name) return {};
  const std::optional<AccountName> ownName = probe.OwnName();
  if (!ownName || SameAccount(probe, *user.name, *ownName)) return {};
  return {{}, RunAsAccountLine(user.name->Qualified(), ownName->Qualified())};
}

}  // namespace imeswitch
