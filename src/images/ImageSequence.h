// Numbered image series of image maps: which image number an animation frame shows.
#pragma once

#include <cstdint>

enum SequencePlayMode : std::int32_t {
    kPlayHoldLastFrame = 0,
    kPlayPingPong = 1,
    kPlayRepeat = 2,
    kPlayStop = 3,
};

struct ImageSequence {
    std::int32_t wait = 0;  // animation frames before the sequence starts
    std::int32_t start = 1; // first image number
    std::int32_t end = 1;   // last image number; below start the sequence counts down
    std::int32_t step = 1;  // added to the image number at each advance
    std::int32_t hold = 1;  // animation frames each image number is shown
    std::int32_t playMode = kPlayHoldLastFrame;
};

class PropertyDialogHost;

// The "Sequence" page: the play mode's radio button and the five numbers. Nothing reads the page
// back (ImageMapPanel.cpp).
void FillSequencePage(PropertyDialogHost& panel, const ImageSequence& sequence);

// The image number that animation frame `frame` shows, or -1 when none does (before the wait
// has passed, or past the end in play mode Stop).
int MapSequenceFrame(const ImageSequence& sequence, int frame);
