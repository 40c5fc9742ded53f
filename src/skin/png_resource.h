// Loading a picture of the resource type "PNG" by id.
#pragma once

#include "skin/picture.h"

// The picture `id`, or none when the resource is missing. A resource that is not a decodable
// picture still gives an image, one that draws nothing.
skin::ImagePtr LoadPngResource(unsigned id);
