#!/usr/bin/env python3
"""Decodes an XML-RPC reply with Python's xmlrpc.client, the way a Python client or server
reads it, and prints the median seconds of one decode, wall and processor time (the latter is
the fair figure on a shared machine): the other side of the codec benchmark.

usage: xmlrpc_decode.py REPLY.xml RUNS
"""
import statistics
import sys
import time
import xmlrpc.client


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    with open(path, "rb") as f:
        document = f.read()
    params, _ = xmlrpc.client.loads(document)  # a warm-up, and a check that it decodes
    if not params or not isinstance(params[0], dict):
        sys.exit("the reply holds no struct")
    wall, cpu = [], []
    for _ in range(runs):
        start, start_cpu = time.perf_counter(), time.process_time()
        xmlrpc.client.loads(document)
        cpu.append(time.process_time() - start_cpu)
        wall.append(time.perf_counter() - start)
    print(f"{statistics.median(wall):.9f} {statistics.median(cpu):.9f}")


if __name__ == "__main__":
    main()
