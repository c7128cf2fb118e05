// Control-point list nodes, from the geometry pool or a loader's blocks, and the list operations.
#include "model/ControlPointList.h"

// Builds and takes apart singly linked lists of control points, getting and returning the nodes
// through ListNodeBlock. The walks that append or unlink hold a pointer to the link, not to the
// node, so the head needs no case of its own. CP_IN_LIST is separate from membership: here
// AddCPToList sets it on request and RemoveCPFromList clears it, while the other operations leave
// it alone.
void* ListNode::operator new(std::size_t size) noexcept {
    return ListNodeBlock::Allocate(size);
}

void ListNode::operator delete(void* address) noexcept {
    ListNodeBlock::Free(address);
}

ListNode* AppendListNode(ListNode*& head) {
    ListNode* node = new ListNode;
    // operator new is noexcept, so a null from it skips the constructor and arrives here instead
    // of an exception.
    if (!node)
        return nullptr;
    ListNode** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

void RemoveListNode(ListNode*& head, ListNode* node) {
    for (ListNode** link = &head; *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            delete node;
            return;
        }
    }
}

void FreeListNode(ListNode* node) {
    delete node;
}

int AddCPToList(ListNode*& head, ControlPoint* point, bool mark) {
    ListNode** link = &head;
    for (; *link; link = &(*link)->next) {
        if ((*link)->item == point)
            break;
    }
    if (!*link) {
        ListNode* node = new ListNode;
        if (!node)
            return 0;
        node->item = point;
        *link = node;
    }
    // Reached for an existing member too, so a point added unmarked can be marked by a second
    // call.
    if (mark)
        point->flags |= CP_IN_LIST;
    return 1;
}

void RemoveCPFromList(ListNode*& head, ControlPoint* point) {
    for (ListNode** link = &head; *link; link = &(*link)->next) {
        ListNode* node = *link;
        if (node->item == point) {
            point->flags &= ~CP_IN_LIST;
            *link = node->next;
            delete node;
            return;
        }
    }
}

void RemoveCPFromListEverywhere(ListNode*& head, ControlPoint* point) {
    for (ListNode** link = &head; *link;) {
        ListNode* node = *link;
        if (node->item == point) {
            *link = node->next;
            delete node;
        } else {
            // The link advances only past a kept node; after a removal it already leads to the
            // next one, so neighbouring duplicates are caught.
            link = &node->next;
        }
    }
}

void FreeCPList(ListNode*& head) {
    while (head) {
        ListNode* node = head;
        head = node->next;
        delete node;
    }
}

int PrependCPNode(ListNode*& head, ControlPoint* point) {
    ListNode* node = new ListNode;
    if (!node)
        return 0;
    node->item = point;
    node->next = head;
    head = node;
    return 1;
}
