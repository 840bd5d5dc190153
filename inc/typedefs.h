/* Fixed-width integer names used throughout the firmware. */
#ifndef TYPEDEFS_H
#define TYPEDEFS_H

typedef unsigned char  u8;
typedef unsigned short u16;
typedef unsigned int   u32;
typedef signed int     s32;

#endif
