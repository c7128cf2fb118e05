// A texture image of the display device, filled texel by texel and then finished.
#pragma once

class GATexture {
public:
    // Releases the texture.
    virtual ~GATexture() = default;
    // The next texel, row by row from the top: `colors` blue, green, red and `alpha`, all 0..1.
    virtual void AppendTexel(const float* colors, const float* alpha) = 0;
    // Starts a new image; the third argument is not used. 1 or 0.
    virtual int Create(int /*width*/, int /*height*/, int /*unused*/) { return 1; }
    // Ends the image and makes it usable as the texture of that type (1, 2 or 3).
    virtual void Finish(int /*type*/) {}
};
