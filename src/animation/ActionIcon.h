// The picture an action shows on its General page: a strip of film with a keyed curve on it.
#pragma once

struct IconImage;

const IconImage& ActionIcon();
