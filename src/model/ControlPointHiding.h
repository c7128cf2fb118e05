// Hiding control points: the Hide commands of the model views hide every point outside the
// selection, and a hidden point is neither drawn, picked, lassoed nor copied.
#pragma once

struct ListNode;

// Every point of every spline visible again (CP_HIDDEN cleared).
void ShowAllControlPoints(ListNode* splines);
// Every point hidden but those of the list and their whole stacks, from each stack's base.
void HideUnselectedControlPoints(ListNode* splines, ListNode* list);
