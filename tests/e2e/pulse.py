"""A PulseAudio sound server of the test's own, and what plays on it.

The daemon reads no system or user configuration: its script loads a null
sink, the default one, and a native protocol socket without authentication
in a folder that only the test's user may enter. Clients find it through
PULSE_SERVER and never start a daemon of their own.
"""
import math
import os
import struct
import subprocess

from harness import wait_for

SINK = "quorvane_test"
RATE = 22050  # of the recording: mono, 16-bit
BLOCK = RATE // 10  # samples: a tenth of a second


class SoundServer:
    def __init__(self, directory):
        self.directory = os.path.join(directory, "pulse")
        os.makedirs(self.directory, mode=0o700)
        self.socket = os.path.join(self.directory, "native")
        script = self.write("server.pa", f"load-module module-null-sink sink_name={SINK}\n"
                                         f"set-default-sink {SINK}\n"
                                         f"load-module module-native-protocol-unix socket={self.socket} "
                                         "auth-anonymous=1\n")
        client = self.write("client.conf", "autospawn = no\n")
        self.env = {"PULSE_SERVER": "unix:" + self.socket, "PULSE_CLIENTCONFIG": client}
        server_env = dict(os.environ, PULSE_RUNTIME_PATH=self.directory, PULSE_STATE_PATH=self.directory,
                          **self.env)
        self.log = open(os.path.join(self.directory, "server.log"), "w")
        # As root it warns and goes on: the test's daemon is no system-wide one.
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--disallow-exit", "--log-target=stderr"], env=server_env, stdout=self.log,
            stderr=subprocess.STDOUT)
        wait_for(self.answers, timeout=20, interval=0.1, message="the sound server")

    def write(self, name, text):
        path = os.path.join(self.directory, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def answers(self):
        if self.process.poll() is not None:
            self.log.flush()
            with open(self.log.name) as log:
                raise AssertionError(f"the sound server ended with status {self.process.returncode}:\n{log.read()}")
        return subprocess.run(["pactl", "info"], env=dict(os.environ, **self.env), capture_output=True).returncode == 0

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()

    def record(self, seconds):
        """What the sink plays over the next seconds, as samples of full scale 32768."""
        recorder = subprocess.Popen(["parec", f"--device={SINK}.monitor", "--format=s16le", f"--rate={RATE}",
                                     "--channels=1", "--raw", "--latency-msec=50"],
                                    env=dict(os.environ, **self.env), stdout=subprocess.PIPE)
        try:
            wanted = 2 * round(RATE * seconds)
            data = b""
            while len(data) < wanted:
                chunk = recorder.stdout.read(wanted - len(data))
                if not chunk:
                    raise AssertionError(f"parec ended with status {recorder.wait()}")
                data += chunk
        finally:
            recorder.kill()
            recorder.wait()
            recorder.stdout.close()
        return struct.unpack(f"<{len(data) // 2}h", data)


def level(samples):
    """The RMS level of samples."""
    return math.sqrt(sum(sample * sample for sample in samples) / len(samples))


def tone_level(samples, frequency):
    """The RMS level of one frequency in samples: the size of its Fourier
    component, block by block. A block holds whole periods of the tones
    here, and a jump in phase, where a player joins pieces of sound, costs
    only the block it falls in."""
    step = 2 * math.pi * frequency / RATE
    powers = []
    for start in range(0, len(samples) - BLOCK + 1, BLOCK):
        block = samples[start:start + BLOCK]
        real = sum(sample * math.cos(step * n) for n, sample in enumerate(block))
        imaginary = sum(sample * math.sin(step * n) for n, sample in enumerate(block))
        powers.append(2 * (real * real + imaginary * imaginary) / (BLOCK * BLOCK))
    return math.sqrt(sum(powers) / len(powers))
