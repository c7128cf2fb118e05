// The display device's answers to the render context's questions about its buffer.
#pragma once

class RenderBufferSeam;

// The answers, made once; they reach the application's driver through the driver query.
RenderBufferSeam& DisplayRenderBufferAnswers();
