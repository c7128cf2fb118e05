// The bones (with the document showing them) that currently display a skeletal channel, so
// that selecting the channel highlights them. Only the user-interface thread touches the lists.
#pragma once

#include <cstddef>

class Bone;
class CVeskDoc;
class ScriptObject;
class SkeletalChannel;

struct ChannelUserLink {
    Bone* bone = nullptr;
    // Null for a bone of a project choreography.
    CVeskDoc* document = nullptr;
    ChannelUserLink* next = nullptr;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    // Pushes {bone, document} at the head of the channel's users; nothing when memory runs
    // out.
    static void Attach(SkeletalChannel& channel, Bone* bone, CVeskDoc* document);
};

// A placed object with a channel of its own is linked into it for the first window that shows
// its scene, so that what its pages key there is shown; nothing without a channel or a window.
void AttachPlacedObjectUser(ScriptObject& placed);
// Frees every user link of the channel.
void FreeChannelUsers(SkeletalChannel& channel);
// Unlinks and frees every link that names `bone`, in every channel.
void ForgetChannelUser(const Bone& bone);
