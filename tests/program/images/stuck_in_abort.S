@ Reads a word where the chip has no memory: the data abort handler takes
@ over and spins there.
    .include "fault_vectors.inc"
start:
    ldr     r0, =0x80000000
    ldr     r1, [r0]
    b       start
