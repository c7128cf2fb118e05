// User links of skeletal channels. The channels that have users are remembered so that a bone
// that dies can leave every list that names it: a bone is linked not only into the channel the
// project has selected but also, when it is a selected placed object, into its own channel.
#include "animation/ChannelUserLink.h"

#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "platform/HostServices.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<SkeletalChannel*>& ChannelsWithUsers() {
    static std::vector<SkeletalChannel*> channels;
    return channels;
}

void ForgetChannel(SkeletalChannel& channel) {
    std::vector<SkeletalChannel*>& channels = ChannelsWithUsers();
    channels.erase(std::remove(channels.begin(), channels.end(), &channel), channels.end());
}

} // namespace

void* ChannelUserLink::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void ChannelUserLink::operator delete(void* address) noexcept {
    GeneralFree(address);
}

void ChannelUserLink::Attach(SkeletalChannel& channel, Bone* bone, CVeskDoc* document) {
    ChannelUserLink* link = new ChannelUserLink;
    if (!link)
        return;
    link->bone = bone;
    link->document = document;
    link->next = channel.users;
    if (!channel.users)
        ChannelsWithUsers().push_back(&channel);
    channel.users = link;
}

void FreeChannelUsers(SkeletalChannel& channel) {
    while (ChannelUserLink* link = channel.users) {
        channel.users = link->next;
        delete link;
    }
    ForgetChannel(channel);
}

void ForgetChannelUser(const Bone& bone) {
    std::vector<SkeletalChannel*> channels = ChannelsWithUsers();
    for (SkeletalChannel* channel : channels) {
        for (ChannelUserLink** link = &channel->users; *link;) {
            if ((*link)->bone == &bone) {
                ChannelUserLink* dead = *link;
                *link = dead->next;
                delete dead;
            } else {
                link = &(*link)->next;
            }
        }
        if (!channel->users)
            ForgetChannel(*channel);
    }
}

void AttachPlacedObjectUser(ScriptObject& placed) {
    Chor* scene = dynamic_cast<Chor*>(placed.GetParent());
    if (!scene || !placed.channel)
        return;
    const std::vector<CVeskDoc*> documents = Host().Workspace().DocumentsShowing(*scene);
    if (!documents.empty())
        ChannelUserLink::Attach(*placed.channel, &placed, documents.front());
}
