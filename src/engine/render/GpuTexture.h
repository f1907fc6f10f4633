#pragma once
// A picture that lives in a renderer (an SDL texture): either plain pixels uploaded from a
// Texture, or a render target that drawing can go into.

namespace boutique {

class GpuTexture {
public:
    virtual ~GpuTexture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool isRenderTarget() const = 0;
    // Linear filtering (the default) or nearest; repeat wrapping is done by the scene graph.
    virtual void setLinearFilter(bool linear) = 0;
};

}  // namespace boutique
