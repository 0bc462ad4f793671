/*
 * Declares mid() and passes leaf() on to whatever includes this header.
 */
#pragma once
#include "leaf/leaf.h"
int mid();
