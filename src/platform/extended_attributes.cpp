#include "platform/extended_attributes.h"

#include <cerrno>
#include <string_view>
#include <sys/types.h>
#include <sys/xattr.h>

namespace tessik {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

bool unsupported(int error) {
  return error == ENOTSUP || error == ENOSYS;
}

// Asks `call` for a value whose size may change between asking and reading (another program
// may set the attribute meanwhile): sized first, then read, again while it grew.
template <class Call> ssize_t readGrowing(Call call, std::string& value) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size <= 0) {
      value.clear();
      return size;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = call(value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return got;
    }
    if (errno != ERANGE)
      return got;
  }
}

} // namespace

template <class List, class Get>
bool TExtendedAttributes::readWith(List list, Get get, int& error) {
  user_.clear();
  acl_.reset();
  std::string names;
  if (readGrowing(list, names) < 0) {
    if (unsupported(errno))
      return true;
    error = errno;
    return false;
  }
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    const std::string name = names.substr(at, end - at);
    at = end == std::string::npos ? names.size() : end + 1;
    const bool user = name.starts_with(kUserPrefix);
    if (!user && name != kAccessAcl)
      continue;
    if (readGrowing([&](char* data, std::size_t size) { return get(name.c_str(), data, size); },
                    value) < 0) {
      // Removed since it was listed: the file no longer has it.
      if (errno == ENODATA)
        continue;
      error = errno;
      return false;
    }
    if (user)
      user_.emplace_back(name, value);
    else
      acl_ = value;
  }
  return true;
}

bool TExtendedAttributes::read(const std::string& path, int& error) {
  const char* file = path.c_str();
  return readWith([file](char* data, std::size_t size) { return ::listxattr(file, data, size); },
                  [file](const char* name, char* data, std::size_t size) {
                    return ::getxattr(file, name, data, size);
                  },
                  error);
}

bool TExtendedAttributes::read(int fd, int& error) {
  return readWith([fd](char* data, std::size_t size) { return ::flistxattr(fd, data, size); },
                  [fd](const char* name, char* data, std::size_t size) {
                    return ::fgetxattr(fd, name, data, size);
                  },
                  error);
}

bool TExtendedAttributes::applyUserAttributes(int fd, int& error) const {
  for (const auto& [name, value] : user_)
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      error = errno;
      return false;
    }
  return true;
}

bool TExtendedAttributes::applyAcl(int fd, int& error) const {
  if (acl_) {
    if (::fsetxattr(fd, kAccessAcl, acl_->data(), acl_->size(), 0) == 0)
      return true;
    error = errno;
    return false;
  }
  // Only a folder with a default ACL gives a new file one; the file replaced had none.
  if (::fremovexattr(fd, kAccessAcl) == 0 || errno == ENODATA || unsupported(errno))
    return true;
  error = errno;
  return false;
}

} // namespace tessik
