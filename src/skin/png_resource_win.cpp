// Pictures from "PNG" resources on Windows: a GDI+ image over a stream on a global memory block.
#include "skin/png_resource.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "platform/resources.h"

namespace skin {

void ImageDeleter::operator()(Image* image) const { delete image; }

int ImageWidth(const Image* image) {
  return image ? static_cast<int>(const_cast<Image*>(image)->GetWidth()) : 0;
}
int ImageHeight(const Image* image) {
  return image ? static_cast<int>(const_cast<Image*>(image)->GetHeight()) : 0;
}

}  // namespace skin

skin::ImagePtr LoadPngResource(unsigned id) {
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"PNG", id, bytes) || bytes.empty()) return nullptr;
  const SIZE_T size = bytes.size();
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
  if (!block) return nullptr;
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(block, FALSE, &stream) != S_OK) {
    GlobalFree(block);
    return nullptr;
  }
  CopyMemory(block, bytes.data(), size);  // a fixed block's handle is its address
  auto* image = new Gdiplus::Image(stream);  // GDI+ allocation: none when out of memory
  if (!image) {
    stream->Release();
    GlobalFree(block);
    return nullptr;
  }
  // The image keeps reading from the stream: the stream and the block stay for the process.
  return skin::ImagePtr(image);
}
