#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessik {

/// What a file that takes another's place keeps of its extended attributes, as `sed -i` and
/// `cp -p` keep them: the POSIX access ACL (the attribute system.posix_acl_access, copied as it
/// is) and the user.* attributes. Others (security.*, trusted.*) belong to the system.
class TExtendedAttributes {
public:
  /// Reads those of the file `path` names (links followed), or of the open file `fd`. A file
  /// system without extended attributes reads as none. False with `error` (an errno value) when
  /// they cannot be read.
  bool read(const std::string& path, int& error);
  bool read(int fd, int& error);

  /// Gives the open file `fd` the user attributes. Before its permissions are set: writing them
  /// needs write permission on the file.
  bool applyUserAttributes(int fd, int& error) const;
  /// Gives the open file `fd` the access ACL, or takes away one it inherited from its folder
  /// when there was none. After its mode is set: the ACL sets the group bits (its mask) again.
  bool applyAcl(int fd, int& error) const;

  bool hasAcl() const { return acl_.has_value(); }
  std::size_t userAttributeCount() const { return user_.size(); }

private:
  template <class List, class Get> bool readWith(List list, Get get, int& error);

  std::vector<std::pair<std::string, std::string>> user_;
  std::optional<std::string> acl_;
};

} // namespace tessik
