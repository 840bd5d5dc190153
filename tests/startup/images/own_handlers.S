/* A module of its own beside the start-up code: it defines IRQHandler and
 * SWIHandler. The weak IRQHandler of the start-up code gives way to it; the
 * start-up code's SWIHandler is private and keeps its slot. */
    .arm
    .text
    .global main, IRQHandler, SWIHandler
main:
    b       main
IRQHandler:
    b       IRQHandler
SWIHandler:
    b       SWIHandler
