#!/usr/bin/env python3
"""Serves the page's files (those site-files.txt lists, nothing else of the build folder) on 127.0.0.1,
sending the brotli or gzip copy beside a file when the browser takes it, with Content-Encoding and Vary.
Every answer says "no-cache": the browser asks again each time, so the service worker sees a new build.

Usage: serve.py SITE_DIR PORT
"""
import http.server
import pathlib
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".ogg": "audio/ogg", ".wav": "audio/wav"}


def handler_for(site):
    listed = set((site / "site-files.txt").read_text().split())

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_HEAD(self):
            self.answer(body=False)

        def do_GET(self):
            self.answer(body=True)

        def answer(self, body):
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            if name not in listed:
                self.send_error(404, "not a file of the page")
                return
            path = site / name
            accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
            encoding = None
            for coding, suffix in (("br", ".br"), ("gzip", ".gz")):
                if coding in accepted and path.with_name(path.name + suffix).is_file():
                    encoding, path = coding, path.with_name(path.name + suffix)
                    break
            try:
                data = path.read_bytes()
                stat = path.stat()
            except OSError:
                self.send_error(404, "not built")
                return
            # The service worker's copy of a file the page has just downloaded costs a 304.
            tag = '"%x-%x-%s"' % (stat.st_size, stat.st_mtime_ns, encoding or "identity")
            if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("ETag", tag)
            self.send_header("Content-Type", TYPES.get(pathlib.PurePath(name).suffix, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.end_headers()
            if body:
                self.wfile.write(data)

        def log_message(self, *args):
            pass

    return Handler


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py SITE_DIR PORT")
    site = pathlib.Path(sys.argv[1]).resolve()
    if not (site / "site-files.txt").is_file():
        sys.exit("serve.py: %s has no site-files.txt: run make web first" % site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler_for(site))
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
