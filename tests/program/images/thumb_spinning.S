@ Goes into Thumb state and spins there, at a branch to itself, with the
@ reset state's interrupts masked.
    .include "fault_vectors.inc"
start:
    adr     r0, spin + 1
    bx      r0
    .thumb
spin:
    b       spin
