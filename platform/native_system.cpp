// The system the program is built for, written once for both: each has the
// same file and library calls in its own folder.
#include <memory>

#include "platform/native_files.h"
#include "platform/native_platform.h"
#include "platform/random_source.h"

namespace quorvane::platform {

namespace {

class NativeSystem final : public System {
 public:
  std::string ProgramDirectory() override { return files::ExecutableDirectory(); }
  bool FileExists(const std::string& path) override { return files::FileExists(path); }
  bool WriteWholeFile(const std::string& path, const unsigned char* data,
                      std::size_t size) override {
    return files::WriteWholeFile(path, data, size);
  }
  void SetHiddenAttribute(const std::string& path) override { files::SetHiddenAttribute(path); }
  void* LibraryExport(const std::string& libraryPath, const char* name) override {
    return libraries_.Export(libraryPath, name);
  }
  int RandomInRange(int low, int high) override { return random_.InRange(low, high); }

 private:
  files::Libraries libraries_;
  RandomSource random_;
};

}  // namespace

std::unique_ptr<System> CreateNativeSystem() { return std::make_unique<NativeSystem>(); }

}  // namespace quorvane::platform
