// The headless project tree, workspace and message queue.
#include "platform/HeadlessShell.h"

TreeItem HeadlessProjectTree::InsertItem(VeskObject& object, TreeItem parent, TreeItem,
                                         const std::string& text, int image, int selectedImage) {
    // Deleting items does not give numbers back, so a stale handle does not come to mean an item
    // inserted later. The item keeps the object's address only.
    TreeItem item = nextItem_++;
    items_[item] = {&object, parent, text, image, selectedImage, false, {}};
    // An unknown parent is accepted: the item is stored but appears in no other item's children.
    if (auto above = items_.find(parent); above != items_.end())
        above->second.children.insert(item);
    return item;
}

void HeadlessProjectTree::DeleteItem(TreeItem item) {
    auto found = items_.find(item);
    if (found == items_.end())
        return;
    // Only the topmost item needs unlinking, because the parents of the others are deleted with
    // it.
    if (auto above = items_.find(found->second.parent); above != items_.end())
        above->second.children.erase(item);
    std::vector<TreeItem> doomed = {item};
    while (!doomed.empty()) {
        const TreeItem next = doomed.back();
        doomed.pop_back();
        auto entry = items_.find(next);
        if (entry == items_.end())
            continue;
        // The children are copied out before the erase destroys their list. Deleting 1, whose
        // child 2 holds 3, works through 1, 2 and 3 without recursion.
        doomed.insert(doomed.end(), entry->second.children.begin(), entry->second.children.end());
        items_.erase(entry);
        // Covers a selected descendant as well; 0 stands for no selection.
        if (selected_ == next)
            selected_ = 0;
    }
}

// Added pictures and the handle counter survive this; Clear resets them too.
void HeadlessProjectTree::DeleteAllItems() {
    items_.clear();
    selected_ = 0;
}

void HeadlessProjectTree::SetItemText(TreeItem item, const std::string& text) {
    if (auto found = items_.find(item); found != items_.end())
        found->second.text = text;
}

void HeadlessProjectTree::SetItemImages(TreeItem item, int image, int selectedImage) {
    if (auto found = items_.find(item); found != items_.end()) {
        found->second.image = image;
        found->second.selectedImage = selectedImage;
    }
}

void HeadlessProjectTree::SetItemObject(TreeItem item, VeskObject& object) {
    if (auto found = items_.find(item); found != items_.end())
        found->second.object = &object;
}

void HeadlessProjectTree::ExpandItem(TreeItem item, bool expand) {
    if (auto found = items_.find(item); found != items_.end())
        found->second.expanded = expand;
}

const HeadlessProjectTree::Item* HeadlessProjectTree::FindItem(TreeItem item) const {
    auto found = items_.find(item);
    return found == items_.end() ? nullptr : &found->second;
}

int HeadlessProjectTree::AddImage(const TreeImagePicture& picture) {
    images_.push_back(picture);
    // The first picture added gets index kFixedImageCount, the next one kFixedImageCount + 1.
    return kFixedImageCount + static_cast<int>(images_.size()) - 1;
}

void HeadlessProjectTree::ReplaceImage(int index, const TreeImagePicture& picture) {
    const int at = index - kFixedImageCount;
    // A fixed image gives a negative `at`. It is left alone, like an index past the end, and not
    // counted as a replacement.
    if (at >= 0 && at < static_cast<int>(images_.size())) {
        images_[at] = picture;
        ++imageReplacements_;
    }
}

const TreeImagePicture* HeadlessProjectTree::FindImage(int index) const {
    const int at = index - kFixedImageCount;
    return at >= 0 && at < static_cast<int>(images_.size()) ? &images_[at] : nullptr;
}

void HeadlessProjectTree::Clear() {
    *this = HeadlessProjectTree();
}

void HeadlessWorkspace::Clear() {
    *this = HeadlessWorkspace();
}

bool HeadlessMessageQueue::PeekMessage(int first, int last, bool remove, QueuedMessage* found) {
    std::lock_guard lock(mutex_);
    // A range of 0 to 0 means no filter. Otherwise both ends are included: with 3, 8, 5 waiting, a
    // range of 5 to 9 finds 8, the one posted earliest.
    bool any = first == 0 && last == 0;
    for (auto message = waiting_.begin(); message != waiting_.end(); ++message) {
        if (!any && (message->message < first || message->message > last))
            continue;
        // Copied before the erase below, which destroys the message.
        if (found)
            *found = *message;
        if (remove)
            waiting_.erase(message);
        return true;
    }
    return false;
}

bool HeadlessMessageQueue::TakeKeyDown(int key) {
    std::lock_guard lock(mutex_);
    for (auto message = waiting_.begin(); message != waiting_.end(); ++message) {
        if (message->message == kMessageKeyDown && message->key == key) {
            // Takes one press per call, the oldest for this key; the erase ends the iterator's
            // validity, so the loop must stop here.
            waiting_.erase(message);
            return true;
        }
    }
    return false;
}

bool HeadlessMessageQueue::DispatchNextMessage() {
    std::lock_guard lock(mutex_);
    if (waiting_.empty())
        return false;
    // Dispatching here means dropping the oldest message and counting it; no handler runs.
    waiting_.pop_front();
    ++dispatched_;
    return true;
}

void HeadlessMessageQueue::Post(const QueuedMessage& message) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(message);
}

std::vector<QueuedMessage> HeadlessMessageQueue::Waiting() const {
    std::lock_guard lock(mutex_);
    return {waiting_.begin(), waiting_.end()};
}

int HeadlessMessageQueue::DispatchedCount() const {
    std::lock_guard lock(mutex_);
    return dispatched_;
}

void HeadlessMessageQueue::Clear() {
    // A mutex cannot be assigned, so the members are reset one by one instead of replacing the
    // whole object.
    std::lock_guard lock(mutex_);
    waiting_.clear();
    dispatched_ = 0;
}
