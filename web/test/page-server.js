// The page's server for the browser scripts: the one `make serve-web` runs (web/serve.py: the page's
// files, compressed where it can), on a free loopback port.
const { spawn } = require("child_process");
const net = require("net");
const path = require("path");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
    s.on("error", reject);
  });
}

// Serves DIR on PORT; resolves with the server's process once it answers.
async function serve(port, dir) {
  const server = spawn("/usr/bin/python3", [path.join(__dirname, "serve.py"), dir, String(port)], { stdio: "ignore" });
  for (let i = 0; i < 100; ++i) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); resolve(true); });
      c.on("error", () => resolve(false));
    });
    if (up) return server;
    await sleep(100);
  }
  server.kill();
  throw new Error("the page server did not start");
}

module.exports = { freePort, serve };
