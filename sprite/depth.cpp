// Placeholder until depth-tested drawing lands.
#include "sprite/depth.h"

// Empty bodies that satisfy the declarations in sprite/depth.h: calls link and return at once,
// leaving screen, DepthBuffer and images as they were. No argument is read, so null images are
// accepted here.
void DrawSprite(int32_t, int32_t, const ImageBuffer*, const ImageBuffer*, int32_t, int32_t) {}
void DrawSpriteOverlay(int32_t, int32_t, const ImageBuffer*, const ImageBuffer*, int32_t) {}
void StampSprite(int32_t, int32_t, const ImageBuffer*, const ImageBuffer*, int32_t, int32_t) {}
void CastShadow(int32_t, int32_t, int32_t, int32_t, const ImageBuffer*) {}
void PlotPixel(int32_t, int32_t, int32_t, uint32_t) {}
void RecolourImage(uint32_t, ImageBuffer*, ImageBuffer*) {}
void ResetHeightHalf(ImageBuffer*) {}
void FillDepthRamp(int32_t) {}
void CopyImageOnto(ImageBuffer*, const ImageBuffer*) {}
// The map keeps whatever its creator filled it with; no depth or DepthMarker is written.
void BuildAutoDepth(const ImageBuffer*, ImageBuffer*, int32_t) {}
void BuildAutoHeight(const ImageBuffer*, ImageBuffer*, int32_t) {}
void CopyIntoDepthHalf(const ImageBuffer*, ImageBuffer*) {}
void CopyIntoHeightHalf(const ImageBuffer*, ImageBuffer*) {}
