/*
 * Declares leaf(), which also reaches files that include only mid/mid.h.
 */
#pragma once
int leaf();
