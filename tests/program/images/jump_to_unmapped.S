@ Jumps to an address where the chip has no memory: the fetch there aborts
@ and the prefetch abort handler spins.
    .include "fault_vectors.inc"
start:
    ldr     pc, =0x90000000
