@ Jumps into flash that was never programmed: erased flash reads as all
@ ones, no instruction the core can run.
    .include "fault_vectors.inc"
start:
    ldr     pc, =0x00040000
