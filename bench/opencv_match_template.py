#!/usr/bin/python3
"""The anchor for korvath_search_bench: OpenCV's matchTemplate (TM_SQDIFF) on one thread, a 50 x 50
template over a 100 x 100 image, i.e. the same 51 x 51 = 2601 windows of 2500 pixels as one full
self-search. Prints the CPU time per call, median and best of several runs, for one channel (beside
the palette-index comparison) and three channels (beside the noise-tolerant comparison).

Needs Debian's python3-opencv (apt-get install python3-opencv)."""

import statistics
import time

import cv2
import numpy as np


def cpu_time_per_call(image, template, calls=200):
    cv2.matchTemplate(image, template, cv2.TM_SQDIFF)  # warm up
    start = time.process_time()
    for _ in range(calls):
        cv2.matchTemplate(image, template, cv2.TM_SQDIFF)
    return (time.process_time() - start) / calls


def main():
    cv2.setNumThreads(1)
    random = np.random.default_rng(42)
    print(f"OpenCV {cv2.__version__}, threads {cv2.getNumThreads()}")
    for channels in (1, 3):
        shape = (100, 100) if channels == 1 else (100, 100, 3)
        image = random.integers(0, 256, size=shape, dtype=np.uint8)
        template = image[25:75, 25:75].copy()
        runs = sorted(cpu_time_per_call(image, template) for _ in range(9))
        print(f"TM_SQDIFF, {channels} channel{'s' if channels > 1 else ''}: "
              f"median {statistics.median(runs) * 1e6:.0f} us, best {runs[0] * 1e6:.0f} us per call (CPU)")


if __name__ == "__main__":
    main()
