// Resource-backed GDI+ bitmaps on Windows.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "platform/resources.h"
#include "skin/gdiplus_bitmap_resource.h"

// Turns resource bytes into a GDI+ bitmap that reads from a stream over a global memory block, so
// the block must outlive the bitmap. Load fills the block and keeps it in globalBlock on success;
// Empty releases both. The derived destructor calls Empty, which leaves null for the delete here.
CGdiPlusBitmap::~CGdiPlusBitmap() { delete bitmap; }

int CGdiPlusBitmap::Width() const { return bitmap ? static_cast<int>(bitmap->GetWidth()) : 0; }
int CGdiPlusBitmap::Height() const { return bitmap ? static_cast<int>(bitmap->GetHeight()) : 0; }

void CGdiPlusBitmapResource::Empty() {
  // The bitmap goes first, since it may still read from the block freed below.
  delete bitmap;
  bitmap = nullptr;
  if (globalBlock) {
    GlobalUnlock(globalBlock);
    GlobalFree(globalBlock);
  }
  globalBlock = nullptr;
}

bool CGdiPlusBitmapResource::Load(unsigned id) {
  Empty();
  std::vector<unsigned char> bytes;
  if (!resources::LoadData(L"PNG", id, bytes) || bytes.empty()) return false;
  const SIZE_T size = bytes.size();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  void* copy = GlobalLock(block);
  if (!copy) {
    GlobalFree(block);
    return false;
  }
  CopyMemory(copy, bytes.data(), size);
  IStream* stream = nullptr;
  // FALSE means that releasing the stream does not free the block.
  if (CreateStreamOnHGlobal(block, FALSE, &stream) == S_OK) {
    bitmap = Gdiplus::Bitmap::FromStream(stream);
    stream->Release();
  }
  if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok) {
    globalBlock = block;  // stays locked until Empty
    return true;
  }
  delete bitmap;
  bitmap = nullptr;
  GlobalUnlock(block);
  GlobalFree(block);
  return false;
}
